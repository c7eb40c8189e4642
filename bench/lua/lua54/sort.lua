-- Lua 5.4 twin of lua32/sort.lua.
local n = 200000
local t = {}
local i, x = 1, 12345
while i <= n do
  x = math.fmod(x * 16807, 2147483647)
  t[i] = x
  i = i + 1
end
table.sort(t, function(a, b) return a > b end)
local check = 0
i = 1
while i <= n do check = math.fmod(check * 31 + t[i], 1000000007); i = i + 997 end
print(string.format("%.0f %.0f %.0f", t[1], t[n], check))

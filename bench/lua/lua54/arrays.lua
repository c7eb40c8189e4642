-- Lua 5.4 twin of lua32/arrays.lua.
local n = 300000
local t = {}
local i = 1
while i <= n do t[i] = math.fmod(i * 7919, 100003); i = i + 1 end
local sum, round = 0, 1
while round <= 4 do
  i = 1
  while i <= n do sum = sum + t[i]; i = i + 1 end
  i = n
  while i >= 1 do t[i] = t[i] + 1; i = i - 2 end
  round = round + 1
end
local u = {}
i = 1
while i <= 100000 do table.insert(u, t[i]); i = i + 1 end
local m = #u
table.sort(t)
local check = 0
i = 1
while i <= n do check = math.fmod(check * 31 + t[i], 1000000007); i = i + 101 end
print(string.format("%.0f %d %.0f %.0f %.0f", sum, m, t[1], t[n], check))

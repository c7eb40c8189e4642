-- Sort with a Lua comparator: pseudo-random numbers in descending order.
local n = 200000
local t = {}
local i, x = 1, 12345
while i <= n do
  x = mod(x * 16807, 2147483647)
  t[i] = x
  i = i + 1
end
sort(t, function(a, b) return a > b end)
local check = 0
i = 1
while i <= n do check = mod(check * 31 + t[i], 1000000007); i = i + 997 end
print(format("%.0f %.0f %.0f", t[1], t[n], check))

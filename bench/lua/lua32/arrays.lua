-- Array-like tables: fill and read by index, tinsert and getn, and a sort
-- with the default order.
local n = 300000
local t = {}
local i = 1
while i <= n do t[i] = mod(i * 7919, 100003); i = i + 1 end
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
while i <= 100000 do tinsert(u, t[i]); i = i + 1 end
local m = getn(u)
sort(t)
local check = 0
i = 1
while i <= n do check = mod(check * 31 + t[i], 1000000007); i = i + 101 end
print(format("%.0f %d %.0f %.0f %.0f", sum, m, t[1], t[n], check))

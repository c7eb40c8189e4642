-- Table fills and lookups: an array part and a hash part with string keys.
local n = 1000000
local t = {}
local i = 1
while i <= n do t[i] = i * 2; i = i + 1 end
local h = {}
i = 1
while i <= 200000 do h["k" .. i] = i; i = i + 1 end
local sum, round = 0, 1
while round <= 5 do
  i = 1
  while i <= n do sum = sum + t[i]; i = i + 1 end
  i = 1
  while i <= 200000 do sum = sum + h["k" .. i]; i = i + 7 end
  round = round + 1
end
print(format("%.0f", sum))

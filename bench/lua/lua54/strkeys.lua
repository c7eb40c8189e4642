-- Lua 5.4 twin of lua32/strkeys.lua.
local n = 200000
local h = {}
local i = 1
while i <= n do h["k" .. i] = i; i = i + 1 end
local hits, misses, round = 0, 0, 1
while round <= 3 do
  i = round
  while i <= n do
    if h["k" .. i] then hits = hits + 1 end
    if h["m" .. i] then misses = misses + 1 end
    i = i + 3
  end
  round = round + 1
end
i = 1
while i <= n do h["k" .. i] = nil; i = i + 2 end
i = 1
while i <= n / 2 do h["n" .. i] = i; i = i + 1 end
local left, sum = 0, 0
local k, v = next(h, nil)
while k do
  left = left + 1
  sum = sum + v
  k, v = next(h, k)
end
print(string.format("%d %d %d %.0f", hits, misses, left, sum))

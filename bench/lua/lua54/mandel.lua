-- Lua 5.4 twin of lua32/mandel.lua.
local size, limit = 320, 100
local inside, steps, y = 0, 0, 0
while y < size do
  local ci = 2 * y / size - 1
  local x = 0
  while x < size do
    local cr = 2.5 * x / size - 2
    local zr, zi, k = 0, 0, 0
    while k < limit and zr * zr + zi * zi <= 4 do
      local t = zr * zr - zi * zi + cr
      zi = 2 * zr * zi + ci
      zr = t
      k = k + 1
    end
    steps = steps + k
    if k == limit then inside = inside + 1 end
    x = x + 1
  end
  y = y + 1
end
print(string.format("%d %d", inside, steps))

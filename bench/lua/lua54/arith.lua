-- Lua 5.4 twin of lua32/arith.lua.
local i, x, y = 0, 0.5, 1.25
while i < 8000000 do
  x = x + (i * 3.5 - y) / 2.25
  y = y * 0.999999 + 1
  if x > 1000000 then x = x - 1000000 end
  i = i + 1
end
print(string.format("%.0f %.3f", x, y))

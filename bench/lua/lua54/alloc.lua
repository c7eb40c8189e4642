-- Lua 5.4 twin of lua32/alloc.lua.
local i, sum = 0, 0
while i < 1000000 do
  local p = {x = i, y = i + 1}
  local l = {i, i * 2, i * 3}
  sum = sum + p.x + p.y + l[3]
  i = i + 1
end
print(string.format("%.0f", sum))

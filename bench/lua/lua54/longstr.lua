-- Lua 5.4 twin of lua32/longstr.lua.
local pad = string.rep("x", 1000)
local t, i, total = {}, 1, 0
while i <= 40000 do
  t[i] = pad .. i
  total = total + string.len(t[i])
  i = i + 1
end
i = 1
while i <= 20000 do
  local s = string.sub(pad, 1, 500) .. i .. string.sub(pad, 1, 500)
  total = total + string.len(s)
  i = i + 1
end
print(string.format("%.0f", total))

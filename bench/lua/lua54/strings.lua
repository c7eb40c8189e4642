-- Lua 5.4 twin of lua32/strings.lua.
local base = "abcdefghijklmnopqrstuvwxyz"
local i, total, line = 1, 0, ""
while i <= 400000 do
  local s = string.format("%d:%s", i, "item") .. string.sub(base, 1, math.fmod(i, 20) + 1)
  total = total + string.len(s)
  line = line .. string.upper(string.sub(s, 1, 3))
  if string.len(line) > 4000 then line = string.rep("-", 10) end
  i = i + 1
end
print(string.format("%.0f %d", total, string.len(line)))

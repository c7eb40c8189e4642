-- Lua 5.4 twin of lua32/concat.lua.
local i, total, buf, lines = 1, 0, "", 0
while i <= 300000 do
  local s = "row " .. i .. ": " .. (i * 3) .. " items"
  total = total + string.len(s)
  buf = buf .. s .. "\n"
  if string.len(buf) > 2000 then
    lines = lines + 1
    buf = ""
  end
  i = i + 1
end
print(string.format("%.0f %d %d", total, lines, string.len(buf)))

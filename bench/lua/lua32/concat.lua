-- Concatenation in loops: short pieces joined into keys and lines, numbers
-- turned into text, and a buffer that grows and is flushed.
local i, total, buf, lines = 1, 0, "", 0
while i <= 300000 do
  local s = "row " .. i .. ": " .. (i * 3) .. " items"
  total = total + strlen(s)
  buf = buf .. s .. "\n"
  if strlen(buf) > 2000 then
    lines = lines + 1
    buf = ""
  end
  i = i + 1
end
print(format("%.0f %d %d", total, lines, strlen(buf)))

-- String building: formatting, concatenation, sub-strings, repetition.
local base = "abcdefghijklmnopqrstuvwxyz"
local i, total, line = 1, 0, ""
while i <= 400000 do
  local s = format("%d:%s", i, "item") .. strsub(base, 1, mod(i, 20) + 1)
  total = total + strlen(s)
  line = line .. strupper(strsub(s, 1, 3))
  if strlen(line) > 4000 then line = strrep("-", 10) end
  i = i + 1
end
print(format("%.0f %d", total, strlen(line)))

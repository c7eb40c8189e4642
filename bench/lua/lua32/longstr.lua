-- Long strings that differ only near their end or in their middle: interning
-- must cost time in proportion to their length, whatever their contents.
local pad = strrep("x", 1000)
local t, i, total = {}, 1, 0
while i <= 40000 do
  t[i] = pad .. i
  total = total + strlen(t[i])
  i = i + 1
end
i = 1
while i <= 20000 do
  local s = strsub(pad, 1, 500) .. i .. strsub(pad, 1, 500)
  total = total + strlen(s)
  i = i + 1
end
print(format("%.0f", total))

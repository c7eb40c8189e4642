-- Many short-lived tables: records and lists that die at once.
local i, sum = 0, 0
while i < 1000000 do
  local p = {x = i, y = i + 1}
  local l = {i, i * 2, i * 3}
  sum = sum + p.x + p.y + l[3]
  i = i + 1
end
print(format("%.0f", sum))

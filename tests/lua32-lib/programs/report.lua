-- Sales report: parse "name;region;amount" lines, total them per region and
-- print an aligned table; then a few text clean-ups with gsub.
data = [[
alice;north;120.5
bob;south;80
carol;north;99.25
dave;east;10
erin;south;42.75
]]

regions = {}
order = {}
count = 0
gsub(data, "(%w+);(%w+);([%d%.]+)\n", function(name, region, amount)
  local r = regions[region]
  if not r then
    r = {name = region, total = 0, people = {}}
    regions[region] = r
    tinsert(order, region)
  end
  r.total = r.total + tonumber(amount)
  tinsert(r.people, name)
  count = count + 1
end)

sort(order)
print(format("%-8s %5s %9s", "region", "count", "total"))
print(strrep("-", 24))
grand = 0
foreachi(order, function(i, region)
  local r = regions[region]
  print(format("%-8s %5d %9.2f", r.name, getn(r.people), r.total))
  grand = grand + r.total
end)
print(strrep("-", 24))
print(format("%-8s %5d %9.2f", "all", count, grand))

-- templates: $name is replaced by the field of the table given
function fill(text, vars)
  return gsub(text, "%$(%w+)", function(k) return %vars[k] end)
end
print(fill("Dear $name, your balance is $amount.", {name = "Alice", amount = format("%.2f", 219.75)}))
s, n = fill("$a+$b=$c", {a = 1, b = 2, c = 3})
print(s, n)

title = gsub("the quick brown fox", "(%w)(%w*)", function(first, rest) return strupper(first) .. rest end)
print(title)

messy = "   too    many   spaces   "
clean = gsub(gsub(messy, "^%s+", ""), "%s+$", "")
clean = gsub(clean, "%s+", " ")
print("[" .. clean .. "]")

_, words = gsub("one two  three", "%w+", "")
print("words:", words)
print(format("%5.1f%%", 12.345))
print(format("%q", 'say "hi"\n'))

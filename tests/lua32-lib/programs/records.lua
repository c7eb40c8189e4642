-- Sorting records with comparators, grouping, and list operations.
people = {
  {name = "Ana", age = 31, city = "Lisbon"},
  {name = "Bruno", age = 25, city = "Porto"},
  {name = "Carla", age = 31, city = "Braga"},
  {name = "Duarte", age = 19, city = "Lisbon"},
  {name = "Eva", age = 25, city = "Faro"},
}

function show(title, list)
  print(title)
  local i = 1
  while i <= getn(list) do
    local p = list[i]
    print(format("  %-7s %3d  %s", p.name, p.age, p.city))
    i = i + 1
  end
end

sort(people, function(a, b) return a.name > b.name end)
show("by name, descending:", people)

sort(people, function(a, b)
  if a.age ~= b.age then return a.age > b.age end
  return a.name < b.name
end)
show("by age, then name:", people)

sort(people, function(a, b)
  if a.city ~= b.city then return a.city < b.city end
  return a.name < b.name
end)
show("by city, then name:", people)

-- how many people live in each city (keys sorted for a stable listing)
counts = {}
foreachi(people, function(i, p) counts[p.city] = (counts[p.city] or 0) + 1 end)
cities = {}
foreach(counts, function(city, n) tinsert(cities, city) end)
sort(cities)
foreachi(cities, function(i, city) print(format("%-7s %d", city, counts[city])) end)

-- the comparator is called exactly as often as the algorithm needs
calls = 0
nums = {5, 2, 8, 1, 9, 3}
sort(nums, function(a, b) calls = calls + 1 return a < b end)
print(calls, nums[1], nums[2], nums[3], nums[4], nums[5], nums[6])

names = {"pear", "Apple", "fig"}
sort(names)
print(names[1], names[2], names[3])

queue = {}
tinsert(queue, "a")
tinsert(queue, "b")
tinsert(queue, 1, "z")
print(getn(queue), queue[1], queue[2], queue[3])
print(tremove(queue, 1), tremove(queue), getn(queue))

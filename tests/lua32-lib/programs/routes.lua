-- Shortest hops between towns: a breadth-first search with a queue kept by
-- tinsert/tremove, a visited set keyed by tostring of town numbers, and a
-- report with sort and format.
towns = {"Aveiro", "Beja", "Coimbra", "Evora", "Faro", "Guarda", "Leiria"}
roads = {
  {1, 3}, {1, 7}, {3, 6}, {3, 7}, {7, 4}, {4, 2}, {2, 5}, {4, 5},
}

-- neighbours[i] lists the towns one road away from town i
neighbours = {}
local i = 1
while i <= getn(towns) do
  neighbours[i] = {}
  i = i + 1
end
i = 1
while i <= getn(roads) do
  local a, b = roads[i][1], roads[i][2]
  tinsert(neighbours[a], b)
  tinsert(neighbours[b], a)
  i = i + 1
end

function search(from)
  local hops = {}
  local seen = {}
  local queue = {from}
  seen[tostring(from)] = 1
  hops[from] = 0
  while getn(queue) > 0 do
    local town = tremove(queue, 1)
    foreachi(neighbours[town], function(_, next)
      if not %seen[tostring(next)] then
        %seen[tostring(next)] = 1
        tinsert(%queue, next)
        %hops[next] = %hops[%town] + 1
      end
    end)
  end
  return hops
end

hops = search(1)
order = {}
foreach(hops, function(town, n) tinsert(%order, town) end)
sort(order, function(a, b)
  if hops[a] ~= hops[b] then return hops[a] < hops[b] end
  return towns[a] < towns[b]
end)

print(format("from %s:", towns[1]))
i = 1
while i <= getn(order) do
  local t = order[i]
  print(format("  %-8s %d hop%s", towns[t], hops[t], hops[t] == 1 and "" or "s"))
  i = i + 1
end

-- the keys of the visited set are strings, as tostring makes them
keys = {}
foreach(search(5), function(town, n) tinsert(%keys, tostring(town) .. ":" .. n) end)
sort(keys)
print(type(tostring(5)), getn(keys), keys[1], keys[getn(keys)])

-- a queue drained from the front keeps its order and ends empty
queue = {}
i = 1
while i <= 2000 do tinsert(queue, i * 2) i = i + 1 end
local sum, first = 0, tremove(queue, 1)
while getn(queue) > 0 do sum = sum + tremove(queue, 1) end
print(first, sum, getn(queue), queue.n)

$G = newtag()
settagmethod(G, "gc", function (o)
  local names = {}
  local n, v = nextvar(nil)
  while n do tinsert(names, n .. ":" .. type(v)) n, v = nextvar(n) end
  foreachvar(function (n, v) if n == "zz" then return 1 end end)
  setglobal("g" .. o.k, names)
end)
local i = 1
while i < 6 do settag({k = i}, G) i = i + 1 end
collectgarbage()
count = 0
foreachvar(function (n, v) count = count + 1 end)
g1 = nil g2 = nil
collectgarbage()

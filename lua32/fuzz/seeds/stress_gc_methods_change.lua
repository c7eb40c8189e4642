$G = newtag()
K = newtag()
copytagmethods(K, G)
settagmethod(G, "gc", function (o)
  settagmethod(%G, "gc", nil)
  settagmethod(%K, "gc", function (p) error("in gc " .. p.n) end)
  local s = settag({n = o.n .. "!"}, %K)
  s = nil
end)
local i = 1
while i < 20 do settag({n = i}, G) settag({n = -i}, K) i = i + 1 end
collectgarbage()
collectgarbage()
settagmethod(tag({}), "gc", function (t) last = t end)
local t = {1, 2, 3; x = "y"}
t = nil
collectgarbage()
settagmethod(tag({}), "gc", nil)
last = nil
collectgarbage()

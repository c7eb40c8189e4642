$collected = {}
G = newtag()
settagmethod(G, "gc", function (o) tinsert(collected, o.name) kept = o end)
function make()
  local i = 1
  while i <= 5 do
    local t = settag({name = "obj" .. i, inner = {i, i .. "x"}}, G)
    i = i + 1
  end
end
make()
collectgarbage()
local i = 1
while i <= getn(collected) do
  x = collected[i] .. strlen(collected[i]) .. kept.inner[2]
  i = i + 1
end
kept = nil
collectgarbage()
collectgarbage()

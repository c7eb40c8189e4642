!local G = newtag()
local H = newtag()
settagmethod(G, "gc", function (o) saved = o settag(o, %H) end)
settagmethod(H, "gc", function (o) saved2 = o.peer end)
a = settag({peer = {v = "p"}}, G)
b = settag({peer = a}, H)
a.peer.back = b
a = nil b = nil
collectgarbage()
saved = nil
collectgarbage(1)
saved2 = nil
collectgarbage()
c = settag({}, G)

-- Method calls through tag methods: an "index" method finds the methods of a
-- class, and a "gettable" method serves every read of a tagged table.
Point = {}
function Point:getx() return self.x end
function Point:move(d) self.x = self.x + d; return self end

pointTag = newtag()
settagmethod(pointTag, "index", function(t, k) return Point[k] end)

store = {scale = 3}
viewTag = newtag()
settagmethod(viewTag, "gettable", function(t, k) return rawgettable(store, k) end)

local p = {x = 0}
settag(p, pointTag)
local view = {}
settag(view, viewTag)

local i, sum = 0, 0
while i < 1000000 do
  p:move(1)
  sum = sum + p:getx() + view.scale
  i = i + 1
end
print(format("%.0f", sum))

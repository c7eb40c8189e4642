-- Lua 5.4 twin of lua32/methods.lua: an __index function in place of the
-- "index" tag method, an empty proxy with an __index function in place of the
-- "gettable" tag method.
Point = {}
function Point:getx() return self.x end
function Point:move(d) self.x = self.x + d; return self end

pointMeta = {__index = function(t, k) return Point[k] end}

store = {scale = 3}
viewMeta = {__index = function(t, k) return rawget(store, k) end}

local p = setmetatable({x = 0}, pointMeta)
local view = setmetatable({}, viewMeta)

local i, sum = 0, 0
while i < 1000000 do
  p:move(1)
  sum = sum + p:getx() + view.scale
  i = i + 1
end
print(string.format("%.0f", sum))

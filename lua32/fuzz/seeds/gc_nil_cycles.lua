 cycles = 0
settagmethod(tag(nil), "gc", function () cycles = cycles + 1 local t = {cycles} end)
collectgarbage(100)
local i = 0
while i < 2000 do local t = {i, tostring(i)} i = i + 1 end
collectgarbage(9223372036854774784)
i = 0
while i < 500 do local t = {i} i = i + 1 end
collectgarbage(-5)
collectgarbage(0)
settagmethod(tag(nil), "gc", nil)
x = collectgarbage()

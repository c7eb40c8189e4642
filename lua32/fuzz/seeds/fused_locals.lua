!T = newtag()
settagmethod(T, "index", function (t, k) if k == "m" then return function (self, a) return a end end return k end)
settagmethod(T, "gettable", nil)
settagmethod(T, "lt", function (a, b) return 1 end)
settagmethod(T, "add", function (a, b) return 2 end)
local o, n, s, z = settag({}, T), 3, "10", 0
local r = o.x .. o[1] .. o:m(4)
if n < 5 and s > "0" then z = n * 2 end
while n > 0 and o < n do n = n - 1 z = z + n end
repeat z = z - 1 until z <= 0 and n == 0
local a, b = n + s, o + 1
a, b = b, a
z = a / 2
local t = n >= 1
print(r, z, t, a, b)

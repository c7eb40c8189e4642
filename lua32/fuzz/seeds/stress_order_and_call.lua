$T = newtag()
settagmethod(T, "lt", function (a, b) return type(a) .. "<" .. type(b) end)
settagmethod(T, "le", function (a, b) end)
settagmethod(T, "gt", function (a, b) return {a, b} end)
x = settag({}, T)
a, b, c = x < 1, 1 <= x, x > 2
if x < x then y = 1 end
r1, r2, r3 = call(function () return 1, 2 end, {}, "x", nil)
p1, p2 = call(function () return 1 end, {}, "xp", print)
q = call(function () error("e") end, {}, "x", nil)
t = {[1] = "a"; "b"}
u = {"b"; [1] = "a", [2] = "c", x = 1, y = 2}

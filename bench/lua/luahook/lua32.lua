-- The tight loop of the hook benchmark under a line hook written in Lua that
-- does nothing; prints the seconds it took and the loop's result.
function loop(n)
  local i, s = 0, 0
  while i < n do
    s = s + i
    i = i + 1
  end
  return s
end
setlinehook(function() end)
local t0 = clock()
local s = loop(3000000)
local t = clock() - t0
setlinehook()
print(format("%.4f %.0f", t, s))

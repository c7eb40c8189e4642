-- The tight loop of the hook benchmark under a line hook written in Lua that
-- does nothing; prints the seconds it took and the loop's result.
local function loop(n)
  local i, s = 0, 0
  while i < n do
    s = s + i
    i = i + 1
  end
  return s
end
debug.sethook(function() end, "l")
local t0 = os.clock()
local s = loop(3000000)
local t = os.clock() - t0
debug.sethook()
print(string.format("%.4f %.0f", t, s))

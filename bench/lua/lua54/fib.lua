-- Lua 5.4 twin of lua32/fib.lua.
function fib(n)
  if n < 2 then return n end
  return fib(n - 1) + fib(n - 2)
end
print(string.format("%.0f", fib(32)))

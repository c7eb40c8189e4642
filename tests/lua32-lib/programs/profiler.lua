-- A call counter written with the debug library: the call hook receives
-- every function entry, funcinfo names the function.
counts = {}
function hook(func, source, line)
  if func then
    local info = funcinfo(func)
    local name = info.name or "?"
    counts[name] = (counts[name] or 0) + 1
  end
end

function fib(n)
  if n < 2 then return n end
  return fib(n - 1) + fib(n - 2)
end

setcallhook(hook)
x = fib(10)
y = strlen("abc")
setcallhook()

print("fib(10) =", x, "strlen =", y)
names = {}
foreach(counts, function(name, n) tinsert(names, name) end)
sort(names)
foreachi(names, function(i, name) print(format("%-12s %4d", name, counts[name])) end)

-- where am I: the stack as getstack sees it from inside a function
function where()
  local caller = getstack(2)
  return getstack(1).name, caller.kind
end
print(where())
a, b = where()
print(a, b)

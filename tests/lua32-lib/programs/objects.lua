-- A small object system on tag methods: classes with inheritance through the
-- `index' event, vectors with arithmetic and comparison events, a logging
-- proxy on `gettable'/`settable', callable objects and undefined globals.
instance_tag = newtag()

settagmethod(instance_tag, "index", function(obj, key)
  local class = rawgettable(obj, "class")
  while class do
    local v = rawgettable(class, key)
    if v ~= nil then return v end
    class = rawgettable(class, "parent")
  end
  return nil
end)

function class(parent)
  return {parent = parent}
end

function new(class, fields)
  local obj = fields or {}
  obj.class = class
  return settag(obj, instance_tag)
end

Animal = class(nil)
Animal.legs = 4
function Animal:speak() return self.name .. " makes a sound" end
function Animal:describe() return format("%s (%d legs)", self.name, self.legs) end

Dog = class(Animal)
function Dog:speak() return self.name .. " barks" end

Bird = class(Animal)
Bird.legs = 2

rex = new(Dog, {name = "Rex"})
tweety = new(Bird, {name = "Tweety"})
thing = new(Animal, {name = "Thing", legs = 3})

print(rex:speak())
print(tweety:speak())
print(rex:describe())
print(tweety:describe())
print(thing:describe())
print(rex.missing, tag(rex) == instance_tag)

-- vectors
vector_tag = newtag()
function vec(x, y) return settag({x = x, y = y}, vector_tag) end
function vstr(v)
  if tag(v) == vector_tag then return format("(%g, %g)", v.x, v.y) end
  return v
end
settagmethod(vector_tag, "add", function(a, b) return vec(a.x + b.x, a.y + b.y) end)
settagmethod(vector_tag, "mul", function(a, b)
  if type(a) == "number" then return vec(a * b.x, a * b.y) end
  return vec(a.x * b, a.y * b)
end)
settagmethod(vector_tag, "unm", function(a) return vec(-a.x, -a.y) end)
settagmethod(vector_tag, "concat", function(a, b) return vstr(a) .. vstr(b) end)
settagmethod(vector_tag, "lt", function(a, b)
  return a.x * a.x + a.y * a.y < b.x * b.x + b.y * b.y
end)

a = vec(1, 2)
b = vec(3, 4)
print("a + b = " .. (a + b))
print("2 * b = " .. 2 * b)
print("b * 2 = " .. b * 2)
print("-a = " .. -a)
print(a < b, b < a)

-- a proxy that logs every access and keeps the data elsewhere
log = ""
store = {}
proxy_tag = newtag()
settagmethod(proxy_tag, "gettable", function(t, k)
  log = log .. "get " .. k .. "; "
  return rawgettable(store, k)
end)
settagmethod(proxy_tag, "settable", function(t, k, v)
  log = log .. "set " .. k .. "; "
  rawsettable(store, k, v)
end)
p = settag({}, proxy_tag)
p.a, p.b = 1, 2
p.c = p.a + p.b
print(log)
print(store.a, store.b, store.c, rawgettable(p, "a"))

-- callable objects
counter_tag = newtag()
settagmethod(counter_tag, "function", function(self, step)
  self.n = self.n + (step or 1)
  return self.n
end)
counter = settag({n = 0}, counter_tag)
counter()
counter(5)
print("counter:", counter())

-- undefined globals
settagmethod(tag(nil), "getglobal", function(name) return "<" .. name .. " undefined>" end)
print(undefined_thing)
settagmethod(tag(nil), "getglobal", nil)
print(undefined_thing)

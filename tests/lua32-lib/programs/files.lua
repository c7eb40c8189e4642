-- Writing, appending, reading with patterns, handles, seeking, and the
-- results of failing file operations. Runs in a scratch directory.
name = "data.txt"
writeto(name)
write("# inventory\n")
write("apples 12 0.5\n", "pears 7 0.75\n")
write(format("%s %d %g\n", "plums", 30, 0.2))
writeto()

appendto(name)
write("kiwis 4 1.25\n")
writeto()

readfrom(name)
header = read()
print("header:", header)
total = 0
item = read("*w")
while item do
  local count, price = read("*n", "*n")
  total = total + count * price
  print(format("%-6s %3d x %4.2f = %6.2f", item, count, price, count * price))
  item = read("*w")
end
readfrom()
print(format("total: %.2f", total))

-- copy with line numbers, through explicit handles
src = openfile(name, "r")
dst = openfile("numbered.txt", "w")
n = 0
line = read(src)
while line do
  n = n + 1
  write(dst, format("%2d: %s\n", n, line))
  line = read(src)
end
closefile(src)
closefile(dst)
readfrom("numbered.txt")
print(read("*a"))
readfrom()

h = openfile(name, "r")
size = seek(h, "end")
seek(h, "set", 2)
print("size:", size, "from 2:", read(h, "*l"))
closefile(h)

readfrom(name)
text = read("*a")
readfrom()
_, lines = gsub(text, "\n", "\n")
_, words = gsub(text, "%S+", "")
print("lines:", lines, "words:", words, "chars:", strlen(text))

-- a key=value file read with skip patterns
writeto("config.ini")
write("width=80\nheight = 24\nname=demo\n")
writeto()
readfrom("config.ini")
conf = {}
key = read("{%s*}%w+")
while key do
  read("{%s*=%s*}")
  conf[key] = read("[^\n]*")
  key = read("{%s*}%w+")
end
readfrom()
print(conf.width + 0, conf.height * 2, conf.name)

f, msg, code = readfrom("no-such-file.txt")
print(f, msg, code)
print(rename("numbered.txt", "renamed.txt"))
print(remove("renamed.txt"), remove(name), remove("config.ini"))
ok, msg = remove(name)
print(ok, msg)

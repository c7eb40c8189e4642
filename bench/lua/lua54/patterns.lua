-- Lua 5.4 twin of lua32/patterns.lua.
local text = string.rep("The 3 quick brown foxes jumped over 12.5 lazy dogs; see item-42 at x=7. ", 12)
local round, words, hits, size = 1, 0, 0, 0
while round <= 6000 do
  local s, n = string.gsub(text, "(%a+)", "<%1>")
  size = size + string.len(s)
  words = words + n
  local a, b = string.find(text, "%d+%.?%d*")
  while a do
    hits = hits + 1
    a, b = string.find(text, "%d+%.?%d*", b + 1)
  end
  local _, k = string.gsub(text, "item%-(%d+)", "%1")
  hits = hits + k
  round = round + 1
end
print(string.format("%d %d %d", size, words, hits))

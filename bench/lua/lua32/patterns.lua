-- Pattern matching: find, captures and substitutions over a text.
local text = strrep("The 3 quick brown foxes jumped over 12.5 lazy dogs; see item-42 at x=7. ", 12)
local round, words, hits, size = 1, 0, 0, 0
while round <= 6000 do
  local s, n = gsub(text, "(%a+)", "<%1>")
  size = size + strlen(s)
  words = words + n
  local a, b = strfind(text, "%d+%.?%d*")
  while a do
    hits = hits + 1
    a, b = strfind(text, "%d+%.?%d*", b + 1)
  end
  local _, k = gsub(text, "item%-(%d+)", "%1")
  hits = hits + k
  round = round + 1
end
print(format("%d %d %d", size, words, hits))

-- Pattern scanning: classes, sets, captures, anchors, strfind loops with an
-- init position, and gsub with a function replacement.
local line = "Alpha beta 12 gamma, delta=345 (epsilon) zeta_eta 6.78 theta; iota kappa=90 LAMBDA mu\n"
local text = strrep(line, 40)
function count_word(w)
  letters = letters + strlen(w)
  return strupper(strsub(w, 1, 1))
end
letters = 0
local round, nums, spaces, pairs, idents, fields, size = 1, 0, 0, 0, 0, 0, 0
while round <= 500 do
  local s = gsub(text, "(%a+)", count_word)
  size = size + strlen(s)
  local a, b = strfind(text, "%d+")
  while a do
    nums = nums + 1
    a, b = strfind(text, "%d+", b + 1)
  end
  a, b = strfind(text, "%s+")
  while a do
    spaces = spaces + b - a + 1
    a, b = strfind(text, "%s+", b + 1)
  end
  local _, k = gsub(text, "(%w+)=(%d+)", "%2:%1")
  pairs = pairs + k
  _, k = gsub(text, "[%a_][%w_]*", "")
  idents = idents + k
  _, k = gsub(text, "[^,;%(%)\n]+", "")
  fields = fields + k
  if strfind(text, "^Alpha") then nums = nums + 1 end
  round = round + 1
end
print(format("%d %d %d %d %d %d %d", letters, size, nums, spaces, pairs, idents, fields))

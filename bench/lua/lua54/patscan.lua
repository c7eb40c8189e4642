-- Lua 5.4 twin of lua32/patscan.lua.
local line = "Alpha beta 12 gamma, delta=345 (epsilon) zeta_eta 6.78 theta; iota kappa=90 LAMBDA mu\n"
local text = string.rep(line, 40)
function count_word(w)
  letters = letters + string.len(w)
  return string.upper(string.sub(w, 1, 1))
end
letters = 0
local round, nums, spaces, pairs, idents, fields, size = 1, 0, 0, 0, 0, 0, 0
while round <= 500 do
  local s = string.gsub(text, "(%a+)", count_word)
  size = size + string.len(s)
  local a, b = string.find(text, "%d+")
  while a do
    nums = nums + 1
    a, b = string.find(text, "%d+", b + 1)
  end
  a, b = string.find(text, "%s+")
  while a do
    spaces = spaces + b - a + 1
    a, b = string.find(text, "%s+", b + 1)
  end
  local _, k = string.gsub(text, "(%w+)=(%d+)", "%2:%1")
  pairs = pairs + k
  _, k = string.gsub(text, "[%a_][%w_]*", "")
  idents = idents + k
  _, k = string.gsub(text, "[^,;%(%)\n]+", "")
  fields = fields + k
  if string.find(text, "^Alpha") then nums = nums + 1 end
  round = round + 1
end
print(string.format("%d %d %d %d %d %d %d", letters, size, nums, spaces, pairs, idents, fields))

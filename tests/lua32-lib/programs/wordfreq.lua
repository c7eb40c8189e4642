-- Word frequencies: gsub with a capture feeds a function, then the words are
-- sorted by count (descending) and alphabetically.
text = [[The quick brown fox jumps over the lazy dog. The dog sleeps;
the fox runs. A fox is quick, a dog is lazy.]]

freq = {}
gsub(strlower(text), "(%a+)", function(w) freq[w] = (freq[w] or 0) + 1 end)

-- without a capture the function receives no argument at all
seen = 0
gsub("a b c", "%a", function(x) if x == nil then seen = seen + 1 end end)
print("calls without argument:", seen)

words = {}
total = 0
foreach(freq, function(w, n)
  tinsert(words, w)
  total = total + n
end)
sort(words, function(a, b)
  if freq[a] ~= freq[b] then return freq[a] > freq[b] end
  return a < b
end)
i = 1
while i <= 5 do
  local w = words[i]
  print(format("%-6s %2d %s", w, freq[w], strrep("*", freq[w])))
  i = i + 1
end
print("distinct:", getn(words), "total:", total)

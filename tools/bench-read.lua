-- wrk script: reads the day's table, both modes in turn.
local counter = 0
function request()
  counter = counter + 1
  return wrk.format("GET", "/api/table?mode=" .. (counter % 2) .. "&limit=20")
end

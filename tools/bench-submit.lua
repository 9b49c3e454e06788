-- wrk script: POSTs finished games of the day, each under a name of its own, so that every
-- request is a new game the server replays and commits. GRIBOUK_BODIES names the file of
-- bodies (one JSON a line, as gribouk-autoplay --count prints them, each name "Bench N").
local bodies = {}
local counter = 0
local thread_tag = ""

-- A tag of each thread from /dev/urandom: Lua's own generator, never seeded, gave every run
-- the same tags, so that a run after the first sent games already kept.
local function random_tag()
  local file = assert(io.open("/dev/urandom", "rb"))
  local bytes = file:read(6)
  file:close()
  return (bytes:gsub(".", function(byte) return string.format("%02x", byte:byte()) end))
end

function setup(thread)
  thread:set("tag", random_tag())
end

function init(args)
  thread_tag = tag or random_tag()
  for line in io.lines(os.getenv("GRIBOUK_BODIES")) do
    bodies[#bodies + 1] = line
  end
  wrk.method = "POST"
  wrk.path = "/api/games"
  wrk.headers["Content-Type"] = "application/json"
end

function request()
  counter = counter + 1
  local body = bodies[(counter % #bodies) + 1]
  -- "name":"Bench 12" becomes "name":"Bench 12 <thread> <counter>": a game never sent before.
  body = body:gsub('"name":"([^"]*)"', '"name":"%1 ' .. thread_tag .. ' ' .. counter .. '"')
  return wrk.format(nil, nil, nil, body)
end

local statuses = {}
function response(status, headers, body)
  statuses[status] = (statuses[status] or 0) + 1
end

-- The pace the load may be given, from the file beside this one.
dofile((debug.getinfo(1, "S").source:sub(2):match("^(.*/)") or "") .. "bench-pace.lua")

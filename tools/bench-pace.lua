-- GRIBOUK_PACE_MS: each connection waits that long before each request, so that the load is a
-- set rate (connections / (pace + latency)) rather than as much as the server takes.
local pace = tonumber(os.getenv("GRIBOUK_PACE_MS") or "")
if pace then
  function delay()
    return pace
  end
end

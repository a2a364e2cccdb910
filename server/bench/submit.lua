-- wrk script: submit requests as the game sends them, each for a new device.
-- The run's label (after "--" on wrk's command line) keeps runs apart.
local threads = {}

function setup(thread)
  table.insert(threads, thread)
  thread:set("tid", #threads)
end

function init(args)
  prefix = (args[1] or "run") .. "-" .. tid .. "-"
  counter = 0
end

function request()
  counter = counter + 1
  local body = "id=" .. prefix .. counter .. "&value=" .. (counter % 5000) .. "&name=Bench%20Player&hash=4817"
  return wrk.format("POST", "/quelmira/addHiscore.php",
    { ["Content-Type"] = "application/x-www-form-urlencoded" }, body)
end

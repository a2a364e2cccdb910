-- wrk script: daily submits as the game sends them, each for a new device,
-- with a run the service accepts: the date's par solution (its letters
-- after "--" on wrk's command line), a slide every 15 frames after a wait
-- that differs from request to request, so that the results spread over
-- the ranking.  wrk ... -s add_daily.lua URL -- LABEL DATE LETTERS
local threads = {}

function setup(thread)
  table.insert(threads, thread)
  thread:set("tid", #threads)
end

function init(args)
  prefix = (args[1] or "run") .. "-" .. tid .. "-"
  date = args[2]
  letters = args[3]
  counter = 0
end

function request()
  counter = counter + 1
  local wait = 1 + (counter * 7919) % 3000
  local run = tostring(wait) .. letters:sub(1, 1)
  for i = 2, #letters do run = run .. "15" .. letters:sub(i, i) end
  local frames = wait + 15 * (#letters - 1) + 20
  local body = "id=" .. prefix .. counter .. "&name=Bench%20Player&hash=4817&date=" .. date .. "&run=" .. run ..
      "&frames=" .. frames
  return wrk.format("POST", "/quelmira/addDaily.php", { ["Content-Type"] = "application/x-www-form-urlencoded" }, body)
end

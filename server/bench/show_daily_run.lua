-- wrk script: the run of a ranked daily result as the game asks for it to
-- watch, each request for one of the ten ranks a ranking shows, from a
-- device anywhere in the ranking (pop-0 ... pop-COUNT-1 of populate.py).
--   wrk ... -s show_daily_run.lua URL -- DATE COUNT
function init(args)
  date = args[1]
  count = tonumber(args[2])
  math.randomseed(os.time() + tonumber(tostring({}):sub(8), 16))
end

function request()
  local body = "id=pop-" .. math.random(0, count - 1) .. "&hash=4817&date=" .. date .. "&rank=" .. math.random(1, 10)
  return wrk.format("POST", "/quelmira/ShowDailyRun.php", { ["Content-Type"] = "application/x-www-form-urlencoded" }, body)
end

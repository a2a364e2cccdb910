-- wrk script: the daily list as the game sends it, each request from a
-- device anywhere in the ranking (one of the COUNT results that
-- populate.py stored as pop-0 ... pop-COUNT-1, in random order of rank).
--   wrk ... -s show_daily.lua URL -- DATE COUNT
function init(args)
  date = args[1]
  count = tonumber(args[2])
  math.randomseed(os.time() + tonumber(tostring({}):sub(8), 16))
end

function request()
  local body = "id=pop-" .. math.random(0, count - 1) .. "&hash=4817&date=" .. date
  return wrk.format("POST", "/quelmira/ShowDaily.php", { ["Content-Type"] = "application/x-www-form-urlencoded" }, body)
end

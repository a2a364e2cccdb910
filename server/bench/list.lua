-- wrk script: the list request as the game sends it.
wrk.method = "POST"
wrk.path = "/quelmira/ShowHiscore.php"
wrk.headers["Content-Type"] = "application/x-www-form-urlencoded"
wrk.body = "id=bench-device&hash=4817"

<?php
require __DIR__ . '/db.php';
$rows = zv_db()->query('SELECT rowid, name, seconds FROM entries ORDER BY seconds, rowid LIMIT 10');
foreach ($rows as $r) echo $r[0], '___', $r[1], '___', $r[2], ',,,';

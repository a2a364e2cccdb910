<?php
require __DIR__ . '/db.php';
$value = $_POST['value'] ?? '';
$name = $_POST['name'] ?? '';
if (!ctype_digit($value) || strlen($value) > 10 || (int)$value > 2147483647) zv_refuse(400, 'bad value');
if ($name === '') zv_refuse(400, 'empty name');
$st = zv_db()->prepare('INSERT INTO entries (device, name, seconds) VALUES (?, ?, ?)
  ON CONFLICT (device) DO UPDATE SET name = excluded.name, seconds = excluded.seconds
  WHERE excluded.seconds < entries.seconds');
$st->execute([$_POST['id'], $name, (int)$value]);
echo "ok\n";

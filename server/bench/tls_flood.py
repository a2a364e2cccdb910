#!/usr/bin/env python3
"""Opens COUNT TLS connections to HOST:PORT at once (up to 256 handshakes
under way at a time), holds them all until every one is open or failed,
prints "N connections open", waits for a line on standard input (or
SECONDS), then closes them all together and prints "closed". For the
benchmark's flood memory figures (server/bench/run.sh, part "flood").

  tls_flood.py HOST PORT COUNT SECONDS
"""
import asyncio
import ssl
import sys

host, port, count, seconds = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4])


async def main():
    tls = ssl.SSLContext(ssl.PROTOCOL_TLS_CLIENT)
    tls.check_hostname = False
    tls.verify_mode = ssl.CERT_NONE
    gate = asyncio.Semaphore(256)
    writers = []

    async def one():
        async with gate:
            try:
                _, w = await asyncio.wait_for(asyncio.open_connection(host, port, ssl=tls), 10)
                writers.append(w)
            except (OSError, asyncio.TimeoutError, ssl.SSLError):
                pass

    await asyncio.gather(*(one() for _ in range(count)))
    print(f"{len(writers)} connections open", flush=True)
    loop = asyncio.get_running_loop()
    try:
        await asyncio.wait_for(loop.run_in_executor(None, sys.stdin.readline), seconds)
    except asyncio.TimeoutError:
        pass
    for w in writers:
        w.transport.abort()
    print("closed", flush=True)


asyncio.run(main())

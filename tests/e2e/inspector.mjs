// The engine's remote inspector, as far as a test needs it: a program started
// with WEBKIT_INSPECTOR_HTTP_SERVER lists its pages on that port, and each
// page answers the inspector protocol over a WebSocket. What the engine
// composites is only visible there.
import http from 'node:http';
import net from 'node:net';
import { randomBytes } from 'node:crypto';
import { run, waitFor, within } from './harness.mjs';

// A port nobody listens on right now.
export function freePort() {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// The minimal WebSocket client the inspector needs: text frames, masked
// from the client, unmasked and possibly fragmented from the server.
function openWebSocket(port, socketPath) {
  return new Promise((resolve, reject) => {
    const request = http.request({
      host: '127.0.0.1',
      port,
      path: socketPath,
      headers: {
        Connection: 'Upgrade',
        Upgrade: 'websocket',
        'Sec-WebSocket-Version': '13',
        'Sec-WebSocket-Key': randomBytes(16).toString('base64'),
      },
    });
    request.once('error', reject);
    request.once('response', (response) => reject(new Error(`no WebSocket at ${socketPath}: HTTP ${response.statusCode}`)));
    request.once('upgrade', (_response, socket, head) => {
      const listeners = [];
      let buffer = head;
      let message = [];
      // The first frames may arrive with the upgrade answer itself (`head`).
      const drain = () => {
        for (;;) {
          if (buffer.length < 2) return;
          const opcode = buffer[0] & 0x0f;
          const fin = (buffer[0] & 0x80) !== 0;
          let length = buffer[1] & 0x7f;
          let offset = 2;
          if (length === 126) {
            if (buffer.length < 4) return;
            length = buffer.readUInt16BE(2);
            offset = 4;
          } else if (length === 127) {
            if (buffer.length < 10) return;
            length = Number(buffer.readBigUInt64BE(2));
            offset = 10;
          }
          if (buffer.length < offset + length) return;
          const payload = buffer.subarray(offset, offset + length);
          buffer = buffer.subarray(offset + length);
          if (opcode === 0x1 || opcode === 0x0) {
            message.push(payload);
            if (fin) {
              const text = Buffer.concat(message).toString('utf8');
              message = [];
              for (const listener of listeners) listener(text);
            }
          }
        }
      };
      socket.on('data', (chunk) => {
        buffer = Buffer.concat([buffer, chunk]);
        drain();
      });
      resolve({
        onMessage(listener) {
          listeners.push(listener);
          drain();
        },
        send(text) {
          const payload = Buffer.from(text, 'utf8');
          const mask = randomBytes(4);
          let header;
          if (payload.length < 126) {
            header = Buffer.from([0x81, 0x80 | payload.length]);
          } else if (payload.length < 65536) {
            header = Buffer.alloc(4);
            header[0] = 0x81;
            header[1] = 0x80 | 126;
            header.writeUInt16BE(payload.length, 2);
          } else {
            header = Buffer.alloc(10);
            header[0] = 0x81;
            header[1] = 0x80 | 127;
            header.writeBigUInt64BE(BigInt(payload.length), 2);
          }
          const masked = Buffer.from(payload.map((byte, i) => byte ^ mask[i % 4]));
          socket.write(Buffer.concat([header, mask, masked]));
        },
        close: () => socket.destroy(),
      });
    });
    request.end();
  });
}

// The inspector session of the page at `url` of a program started with
// WEBKIT_INSPECTOR_HTTP_SERVER=127.0.0.1:<port>. The page is reached through
// its target, as the inspector's own front end does.
export async function inspectPage(port, url) {
  const listing = await waitFor(`the inspector to list ${url}`, async () => {
    const { stdout } = await run('curl', ['-s', '-m', '3', `http://127.0.0.1:${port}/`]);
    return stdout.includes(url) ? stdout : false;
  });
  const row = listing.split('<tr>').find((r) => r.includes(url));
  const socketPath = row?.match(/\/socket\/\d+\/\d+\/WebPage/)?.[0];
  if (!socketPath) throw new Error(`no inspector socket for ${url} in:\n${listing}`);
  const ws = await within(`the inspector's WebSocket for ${url}`, openWebSocket(port, socketPath));
  const pending = new Map();
  let target;
  let nextId = 1;
  ws.onMessage((text) => {
    const outer = JSON.parse(text);
    if (outer.method === 'Target.targetCreated' && outer.params.targetInfo.type === 'page') {
      target = outer.params.targetInfo.targetId;
    } else if (outer.method === 'Target.dispatchMessageFromTarget') {
      const inner = JSON.parse(outer.params.message);
      pending.get(inner.id)?.(inner);
      pending.delete(inner.id);
    }
  });
  await waitFor('the inspector to name the page target', async () => target !== undefined);
  const send = (method, params = {}) =>
    within(
      `the inspector's answer to ${method}`,
      new Promise((resolve, reject) => {
        const id = nextId;
        nextId += 1;
        pending.set(id, (answer) => (answer.error ? reject(new Error(`${method}: ${JSON.stringify(answer.error)}`)) : resolve(answer.result)));
        ws.send(JSON.stringify({ id, method: 'Target.sendMessageToTarget', params: { targetId: target, message: JSON.stringify({ id, method, params }) } }));
      }),
    );
  await send('LayerTree.enable');
  return {
    send,
    // Every layer the engine composites for the page: its element (start
    // tag), its size, and why the engine gave it a layer of its own.
    async compositedLayers() {
      const { root } = await send('DOM.getDocument');
      const { layers } = await send('LayerTree.layersForNode', { nodeId: root.nodeId });
      return Promise.all(
        layers.map(async (layer) => {
          const { compositingReasons } = await send('LayerTree.reasonsForCompositingLayer', { layerId: layer.layerId });
          let element = layer.pseudoElement ?? '?';
          if (layer.nodeId) {
            const { outerHTML } = await send('DOM.getOuterHTML', { nodeId: layer.nodeId });
            element = outerHTML.slice(0, outerHTML.indexOf('>') + 1);
          }
          return {
            element,
            width: layer.bounds.width,
            height: layer.bounds.height,
            reasons: Object.keys(compositingReasons).filter((k) => compositingReasons[k]),
          };
        }),
      );
    },
    close: () => ws.close(),
  };
}

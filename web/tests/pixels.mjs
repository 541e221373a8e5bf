// Pictures as pixels: a PNG decoder (any non-interlaced PNG of 8 bits or fewer a sample: what
// Chromium writes and what the web pictures are made into), and the measures the tests compare
// frames by.
import { inflateSync } from 'node:zlib';

export function decodePng(buf) {
  if (buf.readUInt32BE(0) !== 0x89504e47) throw new Error('not a PNG');
  let pos = 8, width = 0, height = 0, depth = 8, color = 0, palette = null, alpha = null;
  const idat = [];
  while (pos < buf.length) {
    const len = buf.readUInt32BE(pos), type = buf.toString('latin1', pos + 4, pos + 8);
    const body = buf.subarray(pos + 8, pos + 8 + len);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      depth = body[8];
      color = body[9];
      if (depth > 8 || body[12] !== 0 || ![0, 2, 3, 4, 6].includes(color)) throw new Error('unsupported PNG');
    } else if (type === 'PLTE') palette = body;
    else if (type === 'tRNS') alpha = body;
    else if (type === 'IDAT') idat.push(body);
    pos += 12 + len;
  }
  const channels = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 }[color];
  const raw = inflateSync(Buffer.concat(idat));
  // Filters work on whole bytes; samples under 8 bits are unpacked after.
  const stride = Math.ceil((width * channels * depth) / 8), bpp = Math.max(1, (channels * depth) >> 3);
  const out = new Uint8Array(width * height * 4);
  let prev = new Uint8Array(stride), cur = new Uint8Array(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)], line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let i = 0; i < stride; i++) {
      const a = i >= bpp ? cur[i - bpp] : 0, b = prev[i], c = i >= bpp ? prev[i - bpp] : 0;
      let v = line[i];
      if (filter === 1) v += a;
      else if (filter === 2) v += b;
      else if (filter === 3) v += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        v += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      cur[i] = v & 255;
    }
    const sample = (n) => depth === 8 ? cur[n] : (cur[(n * depth) >> 3] >> (8 - depth - ((n * depth) & 7))) & ((1 << depth) - 1);
    for (let x = 0; x < width; x++) {
      const o = (y * width + x) * 4;
      if (color === 3) {
        const k = sample(x);
        out.set([palette[k * 3], palette[k * 3 + 1], palette[k * 3 + 2], alpha && k < alpha.length ? alpha[k] : 255], o);
      } else if (color === 0 || color === 4) {
        const g = (sample(x * channels) * 255) / ((1 << depth) - 1);
        out.set([g, g, g, color === 4 ? cur[x * 2 + 1] : 255], o);
      } else {
        out.set([cur[x * channels], cur[x * channels + 1], cur[x * channels + 2], channels === 4 ? cur[x * channels + 3] : 255], o);
      }
    }
    [prev, cur] = [cur, prev];
  }
  return { width, height, data: out };
}

// How alike two pictures of one size look, 0..1 (1: the same): the structural similarity of
// their colour channels over 8-pixel windows, with colour weighted by coverage so what is
// under a transparent pixel does not count.
export function ssim(a, b) {
  if (a.width !== b.width || a.height !== b.height) return 0;
  const C1 = (0.01 * 255) ** 2, C2 = (0.03 * 255) ** 2, N = 8, STEP = 4;
  const value = (img, o, ch) => (ch === 3 ? img.data[o + 3] : (img.data[o + ch] * img.data[o + 3]) / 255);
  let sum = 0, count = 0;
  for (let ch = 0; ch < 4; ch++) {
    for (let y = 0; y + N <= Math.max(N, a.height); y += STEP) {
      for (let x = 0; x + N <= Math.max(N, a.width); x += STEP) {
        let sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0, n = 0;
        for (let j = y; j < Math.min(y + N, a.height); j++) {
          for (let i = x; i < Math.min(x + N, a.width); i++) {
            const o = (j * a.width + i) * 4, p = value(a, o, ch), q = value(b, o, ch);
            sa += p; sb += q; saa += p * p; sbb += q * q; sab += p * q; n++;
          }
        }
        const ma = sa / n, mb = sb / n, va = saa / n - ma * ma, vb = sbb / n - mb * mb, cov = sab / n - ma * mb;
        sum += ((2 * ma * mb + C1) * (2 * cov + C2)) / ((ma * ma + mb * mb + C1) * (va + vb + C2));
        count++;
      }
    }
  }
  return sum / count;
}

// A rectangle given in fractions of the image ({x, y, w, h} in 0..1) as whole pixels.
function pixelRect(img, r) {
  const x0 = Math.floor(r.x * img.width), y0 = Math.floor(r.y * img.height);
  return { x0, y0, x1: Math.min(img.width, Math.ceil((r.x + r.w) * img.width)),
           y1: Math.min(img.height, Math.ceil((r.y + r.h) * img.height)) };
}

// Pixels in the rectangle whose colour moved by more than `threshold` (sum over R, G, B), as a
// fraction of the rectangle, with the box that holds them (in fractions of the image).
export function changed(a, b, rect, threshold = 120) {
  const { x0, y0, x1, y1 } = pixelRect(a, rect);
  let count = 0, minX = Infinity, maxX = -Infinity, minY = Infinity, maxY = -Infinity;
  for (let y = y0; y < y1; y++) {
    for (let x = x0; x < x1; x++) {
      const o = (y * a.width + x) * 4;
      const d = Math.abs(a.data[o] - b.data[o]) + Math.abs(a.data[o + 1] - b.data[o + 1]) +
        Math.abs(a.data[o + 2] - b.data[o + 2]);
      if (d <= threshold) continue;
      count++;
      minX = Math.min(minX, x); maxX = Math.max(maxX, x); minY = Math.min(minY, y); maxY = Math.max(maxY, y);
    }
  }
  const area = (x1 - x0) * (y1 - y0);
  return { part: count / area, box: count ? { x: minX / a.width, y: minY / a.height, x1: maxX / a.width, y1: maxY / a.height } : null };
}

// Mean brightness (0..255) and how many distinct colours (in 4-bit steps) the rectangle holds.
export function look(img, rect = { x: 0, y: 0, w: 1, h: 1 }) {
  const { x0, y0, x1, y1 } = pixelRect(img, rect);
  let sum = 0;
  const colours = new Set();
  for (let y = y0; y < y1; y++) {
    for (let x = x0; x < x1; x++) {
      const o = (y * img.width + x) * 4, r = img.data[o], g = img.data[o + 1], b = img.data[o + 2];
      sum += (r * 299 + g * 587 + b * 114) / 1000;
      colours.add(((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4));
    }
  }
  return { brightness: sum / ((x1 - x0) * (y1 - y0)), colours: colours.size };
}

// The brightest colour in the rectangle: a glyph's own colour on its dark chip.
export function brightest(img, rect) {
  const { x0, y0, x1, y1 } = pixelRect(img, rect);
  let best = [0, 0, 0], sum = -1;
  for (let y = y0; y < y1; y++) {
    for (let x = x0; x < x1; x++) {
      const o = (y * img.width + x) * 4, s = img.data[o] + img.data[o + 1] + img.data[o + 2];
      if (s > sum) { sum = s; best = [img.data[o], img.data[o + 1], img.data[o + 2]]; }
    }
  }
  return best;
}

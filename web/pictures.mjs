// The web site's pictures: each PNG made into a palette PNG (pngquant) when that is smaller and
// looks the same (structural similarity at least MIN_SSIM against the original); else the original
// stays. The game's PNG reader takes either. Results are kept by the source's content, so an
// unchanged picture costs nothing the next time.
//
//   node web/pictures.mjs DIR CACHE_DIR      (rewrites the PNGs under DIR in place)
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { decodePng, ssim } from './tests/pixels.mjs';

const MIN_SSIM = 0.985;  // a margin over 0.98
const [dir, cache] = process.argv.slice(2);
fs.mkdirSync(cache, { recursive: true });
const pngs = fs.readdirSync(dir, { recursive: true }).filter((f) => f.endsWith('.png')).map((f) => path.join(dir, f));
let before = 0, after = 0, kept = 0, worst = 1;
for (const file of pngs) {
  const source = fs.readFileSync(file);
  const key = path.join(cache, createHash('sha256').update(source).digest('hex').slice(0, 24));
  if (!fs.existsSync(key + '.png') && !fs.existsSync(key + '.keep')) {
    // Without dithering first: smooth light packs far smaller, and often looks closer too.
    const original = decodePng(source);
    let packed = null, alike = 0;
    for (const dither of [['--nofs'], []]) {
      let candidate;
      try {
        candidate = execFileSync('pngquant', [...dither, '--quality=75-100', '--speed', '3', '--strip', '-'],
          { input: source, maxBuffer: 1 << 28, stdio: ['pipe', 'pipe', 'ignore'] });
      } catch {
        continue;  // no palette good enough
      }
      const score = ssim(original, decodePng(candidate));
      if (score >= MIN_SSIM && candidate.length < (packed ? packed.length : source.length)) [packed, alike] = [candidate, score];
    }
    if (packed) {
      fs.writeFileSync(key + '.png', packed);
      fs.writeFileSync(key + '.ssim', String(alike));
    } else {
      fs.writeFileSync(key + '.keep', String(alike));
    }
  }
  before += source.length;
  if (fs.existsSync(key + '.png')) {
    const packed = fs.readFileSync(key + '.png');
    fs.writeFileSync(file, packed);
    after += packed.length;
    worst = Math.min(worst, Number(fs.readFileSync(key + '.ssim', 'utf8')));
  } else {
    after += source.length;
    kept++;
  }
}
const kb = (n) => (n / 1024).toFixed(0);
console.log(`pictures: ${pngs.length} PNGs ${kb(before)} KB -> ${kb(after)} KB` +
  ` (${kept} kept as they were; the least alike converted one: SSIM ${worst.toFixed(4)})`);

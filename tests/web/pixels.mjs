// Pixels of a tab as the player sees them: a screenshot decoded by the browser, and
// the strokes of the box's double lines looked for in it.

// Device-pixel luminance of the tab, with the canvas's place and scale.
export async function shot(page, path) {
  const png = await page.screenshot(path ? { path } : {});
  return page.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }),
                                           { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    const c = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
    c.drawImage(bitmap, 0, 0);
    const data = c.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const luma = [];
    for (let i = 0; i < data.length; i += 4) luma.push(Math.round((data[i] * 3 + data[i + 1] * 6 + data[i + 2]) / 10));
    const r = document.getElementById('screen').getBoundingClientRect();
    const ratio = window.devicePixelRatio;
    return { width: bitmap.width, height: bitmap.height, luma,
             canvas: { x: r.left * ratio, y: r.top * ratio, w: r.width * ratio, h: r.height * ratio } };
  }, png.toString('base64'));
}

// The light strokes along a line of pixels: runs brighter than halfway between the
// line's darkest and lightest pixel. Returns how many there are.
export function strokes(values) {
  const low = Math.min(...values);
  const high = Math.max(...values);
  const half = (low + high) / 2;
  let runs = 0;
  let inside = false;
  for (const v of values) {
    if (v > half && !inside) runs++;
    inside = v > half;
  }
  return high - low < 40 ? 0 : runs;
}

// The strokes across a box's double line at page cell (row, column), 1-based: down
// through a horizontal one (═) or across a vertical one (║), through the cell's middle.
export function strokesAt(s, row, column, vertical) {
  const scaleX = s.canvas.w / 720;
  const scaleY = s.canvas.h / 400;
  const values = [];
  if (vertical) {
    const y = Math.floor(s.canvas.y + ((row - 1) * 16 + 8) * scaleY);
    for (let x = Math.floor(s.canvas.x + (column - 1) * 9 * scaleX); x < s.canvas.x + column * 9 * scaleX; x++) {
      values.push(s.luma[y * s.width + x]);
    }
  } else {
    const x = Math.floor(s.canvas.x + ((column - 1) * 9 + 4) * scaleX);
    for (let y = Math.floor(s.canvas.y + (row - 1) * 16 * scaleY); y < s.canvas.y + row * 16 * scaleY; y++) {
      values.push(s.luma[y * s.width + x]);
    }
  }
  return strokes(values);
}

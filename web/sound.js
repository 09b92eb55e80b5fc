// The sound output's audio thread: plays the blocks of samples the page sends (rendered
// by the program on the page's thread) in order, and silence when none is left.
class ZekoSound extends AudioWorkletProcessor {
  constructor() {
    super();
    this.blocks = [];
    this.at = 0;  // samples of blocks[0] already played
    this.port.onmessage = (event) => this.blocks.push(event.data);
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    let filled = 0;
    while (filled < out.length && this.blocks.length > 0) {
      const block = this.blocks[0];
      const n = Math.min(out.length - filled, block.length - this.at);
      out.set(block.subarray(this.at, this.at + n), filled);
      filled += n;
      this.at += n;
      if (this.at === block.length) {
        this.blocks.shift();
        this.at = 0;
      }
    }
    out.fill(0, filled);
    return true;
  }
}

registerProcessor('zeko-sound', ZekoSound);

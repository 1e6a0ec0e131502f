// SPDX-License-Identifier: MIT
// The composer: a panel where a person writes a message, sees it in the sky as they type and
// saves the card (this page with the message built in, as tavro-card writes it) or the video.
// The program itself reads the text and writes the card, so that the page and tavro-card
// refuse the same texts and make the same bytes. Nothing of it runs before its button is
// pressed, and nothing while it is closed.
'use strict';

// How long the typing pauses before the sky shows the text.
const PreviewPauseMs = 300;

const ComposerTexts = {
  left(count) {
    if (count === 0) {
      return 'Il ne reste aucun caractère sur cette ligne.';
    }
    return `Il reste ${count} caractère${count > 1 ? 's' : ''} sur cette ligne.`;
  },
  // Why the text cannot be written, from the program's report's problem.
  problem({ reason, number, character }, fit) {
    switch (reason) {
      case 'TooLong':
        return `La ligne ${number} est trop longue : ${fit} caractères au plus.`;
      case 'TooManyLines':
        return 'Le ciel ne tient que deux lignes : la troisième est de trop.';
      case 'NoGlyph': {
        const glyph = String.fromCodePoint(character);
        const shown = /^[\p{L}\p{N}\p{P}\p{S}]$/u.test(glyph) ? glyph
          : `U+${character.toString(16).toUpperCase().padStart(4, '0')}`;
        return `${shown} n'existe pas dans la police`;
      }
      default:
        return 'Ce texte ne peut pas être écrit dans le ciel.';
    }
  },
  linkCopied: 'Lien copié.',
  linkNotCopied: "Le lien n'a pas pu être copié.",
  notAGreeting: "Cette page n'est pas celle de la carte : elle ne peut pas en faire une.",
};

// Text handed to the program: UTF-8 in its memory, ended by a zero, freed by the caller.
function programText(program, text) {
  const bytes = new TextEncoder().encode(text);
  const address = program._malloc(bytes.length + 1);
  program.HEAPU8.set(bytes, address);
  program.HEAPU8[address + bytes.length] = 0;
  return address;
}

// The button that opens the composer; the composer is made at its first press.
class ComposerButton {
  constructor(greeting, layout, pristine) {
    this.button = document.getElementById('card-open');
    this.composer = null;
    this.button.addEventListener('click', () => {
      this.composer = this.composer || new Composer(greeting, layout, pristine, this.button);
      this.composer.open();
    });
  }
}

class Composer {
  constructor(greeting, layout, pristine, opener) {
    this.greeting = greeting;
    this.layout = layout;
    this.pristine = pristine; // the page's document as it came, for want of its bytes
    this.opener = opener;
    this.panel = document.getElementById('card');
    this.dock = document.getElementById('dock');
    this.field = document.getElementById('card-text');
    this.left = document.getElementById('card-left');
    this.problem = document.getElementById('card-problem');
    this.save = document.getElementById('card-save');
    this.video = document.getElementById('card-video');
    this.link = document.getElementById('card-link');
    this.pending = null; // the preview's pause
    this.shown = null; // the fragment the sky shows
    this.resized = new ResizeObserver(() => this.layout.reserve(this.dock.offsetHeight));

    this.link.hidden = !/^https?:$/.test(location.protocol);
    this.field.addEventListener('input', () => {
      this.check();
      clearTimeout(this.pending);
      this.pending = setTimeout(() => this.preview(), PreviewPauseMs);
    });
    for (const moved of ['keyup', 'click']) {
      this.field.addEventListener(moved, () => this.check());
    }
    this.panel.addEventListener('keydown', (event) => {
      if (event.key === 'Escape') {
        event.preventDefault();
        this.close();
      }
    });
    document.getElementById('card-close').addEventListener('click', () => this.close());
    this.save.addEventListener('click', () => this.saveCard());
    this.link.addEventListener('click', () => this.copyLink());
    new VideoSaver(greeting, { button: this.video, slot: document.getElementById('card-recording'),
                               fragment: () => this.fragmentWith(this.report().encoded) });
  }

  open() {
    this.panel.hidden = false;
    this.opener.hidden = true;
    this.opener.setAttribute('aria-expanded', 'true');
    this.resized.observe(this.dock);
    this.check();
    this.field.focus();
  }

  close() {
    if (this.pending !== null) {
      clearTimeout(this.pending);
      this.preview();
    }
    this.resized.disconnect();
    this.panel.hidden = true;
    this.opener.hidden = false;
    this.opener.setAttribute('aria-expanded', 'false');
    this.layout.reserve(0);
    this.opener.focus();
  }

  // The program's reading of text, with the caret where it is; null before it runs.
  report(text = this.field.value) {
    const program = this.greeting.exports();
    if (!program) {
      return null;
    }
    const whole = programText(program, text);
    const before = programText(program, text.slice(0, this.field.selectionStart));
    try {
      return JSON.parse(program.UTF8ToString(program._tavro_composer_report(whole, before)));
    } finally {
      program._free(whole);
      program._free(before);
    }
  }

  check() {
    const report = this.report();
    if (!report) {
      return null;
    }
    const problem = report.problem ? ComposerTexts.problem(report.problem, report.fit) : '';
    this.left.textContent = problem ? '' : ComposerTexts.left(Math.max(0, report.fit - report.length));
    if (this.problem.textContent !== problem) {
      this.problem.textContent = problem;
    }
    this.save.disabled = problem !== '';
    this.video.disabled = problem !== '';
    return report;
  }

  // The page's fragment with the message, as its report encodes it, in place of any other,
  // its checking run kept.
  fragmentWith(encoded) {
    const kept = location.hash.replace(/^#/, '').split('&')
      .filter((part) => part !== '' && !part.startsWith('message='));
    return `#${[...kept, `message=${encoded}`].join('&')}`;
  }

  // The greeting starts again with the text, where it can be written.
  preview() {
    this.pending = null;
    const report = this.check();
    if (!report || report.problem) {
      return;
    }
    const fragment = this.fragmentWith(report.encoded);
    if (fragment !== this.shown) {
      this.shown = fragment;
      history.replaceState(null, '', fragment);
      this.greeting.start().catch((error) => console.error('tavro:', error));
    }
  }

  // The page's own bytes where the browser gives them, else its text as it came, which the
  // page is written to serialise back unchanged.
  async ownPage() {
    try {
      const response = await fetch(location.href.split('#')[0]);
      if (response.ok) {
        return new Uint8Array(await response.arrayBuffer());
      }
    } catch {
      // a page from disk, in most browsers
    }
    return new TextEncoder().encode(`<!DOCTYPE html>${this.pristine.outerHTML}`);
  }

  async saveCard() {
    const text = this.field.value;
    const page = await this.ownPage();
    const program = this.greeting.exports();
    const pageAddress = program._malloc(page.length);
    program.HEAPU8.set(page, pageAddress);
    const textAddress = programText(program, text);
    const sizeAddress = program._malloc(4);
    try {
      const card = program._tavro_composer_card(pageAddress, page.length, textAddress, sizeAddress);
      if (!card) {
        this.problem.textContent = ComposerTexts.notAGreeting;
        return;
      }
      const size = program.HEAPU32[sizeAddress >> 2];
      const bytes = program.HEAPU8.slice(card, card + size);
      program._free(card);
      download(new File([bytes], 'carte.html', { type: 'text/html' }));
    } finally {
      program._free(pageAddress);
      program._free(textAddress);
      program._free(sizeAddress);
    }
  }

  async copyLink() {
    const link = location.href.split('#')[0] + this.fragmentWith(this.report().encoded);
    let copied = false;
    try {
      await navigator.clipboard.writeText(link);
      copied = true;
    } catch {
      // no clipboard for a page that is not served securely: the older way
      const scratch = document.createElement('textarea');
      scratch.value = link;
      this.panel.append(scratch);
      scratch.select();
      copied = document.execCommand('copy');
      scratch.remove();
      this.field.focus();
    }
    this.problem.textContent = copied ? ComposerTexts.linkCopied : ComposerTexts.linkNotCopied;
  }
}

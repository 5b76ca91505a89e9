// The public leaderboard page: reads /board.json now and every few seconds (while the page is in
// view) and shows the chosen board. Names are set as text, never as markup.
'use strict';

(function () {
  const FILTERS = ['monthly', 'all', 'event'];
  const MONTHS = ['Januari', 'Februari', 'Maret', 'April', 'Mei', 'Juni', 'Juli', 'Agustus', 'September',
    'Oktober', 'November', 'Desember'];
  const WIB_MS = 7 * 3600 * 1000;

  const params = new URLSearchParams(location.search);
  let filter = FILTERS.includes(params.get('filter')) ? params.get('filter') : 'monthly';
  // Seconds between refreshes: ?refresh=N (at least 1), else 10.
  const refreshSeconds = Math.max(1, Number(params.get('refresh')) || 10);

  let data = null;
  let failed = false;
  let timer = null;

  const byId = (id) => document.getElementById(id);

  function dayText(iso) {
    const [y, m, d] = iso.split('-').map(Number);
    return { y, m, d, text: d + ' ' + MONTHS[m - 1] + ' ' + y };
  }

  function rangeText(from, to) {
    const a = dayText(from);
    const b = dayText(to);
    if (a.y === b.y && a.m === b.m) return (a.d === b.d) ? a.text : a.d + '–' + b.text;
    if (a.y === b.y) return a.d + ' ' + MONTHS[a.m - 1] + ' – ' + b.text;
    return a.text + ' – ' + b.text;
  }

  function scoreText(n) {
    return String(n).replace(/\B(?=(\d{3})+(?!\d))/g, '.');
  }

  function timeText(isoUtc) {
    const t = new Date(Date.parse(isoUtc) + WIB_MS);
    const two = (v) => String(v).padStart(2, '0');
    return two(t.getUTCHours()) + ':' + two(t.getUTCMinutes()) + ':' + two(t.getUTCSeconds()) + ' WIB';
  }

  function periodText() {
    if (!data) return '\u00a0';
    if (filter === 'all') return 'Sepanjang masa';
    if (filter === 'monthly') {
      const [y, m] = data.month.split('-').map(Number);
      return 'Bulan ' + MONTHS[m - 1] + ' ' + y;
    }
    return data.event ? 'Skor terbaik selama event' : 'Tidak ada event';
  }

  function row(entry) {
    const li = document.createElement('li');
    li.className = 'row' + (entry.rank <= 3 ? ' r' + entry.rank : '');
    const parts = [['rank', String(entry.rank)], ['name', entry.name], ['score', scoreText(entry.score)]];
    for (const [cls, text] of parts) {
      const span = document.createElement('span');
      span.className = cls;
      span.textContent = text;
      li.appendChild(span);
    }
    return li;
  }

  function render() {
    for (const tab of document.querySelectorAll('.tab')) {
      const mine = tab.dataset.filter === filter;
      if (mine) tab.setAttribute('aria-current', 'page'); else tab.removeAttribute('aria-current');
      tab.classList.toggle('off', tab.dataset.filter === 'event' && !!data && !data.event);
    }
    byId('period').textContent = periodText();
    const event = byId('event');
    event.hidden = !(data && data.event);
    if (data && data.event) event.textContent = 'Event ' + data.event.name + ': ' + rangeText(data.event.date_start, data.event.date_end);

    const note = byId('note');
    const rows = byId('rows');
    if (!data) {
      note.hidden = false;
      note.textContent = failed ? 'Papan skor belum dapat dimuat; mencoba lagi…' : 'Memuat…';
      return;
    }
    const entries = data.boards[filter] || [];
    const list = document.createDocumentFragment();
    for (const e of entries) list.appendChild(row(e));
    rows.replaceChildren(list);
    note.hidden = entries.length > 0;
    if (!entries.length) {
      note.textContent = (filter === 'event' && !data.event) ? 'Tidak ada event yang sedang berlangsung' : 'Belum ada skor di sini';
    }
    byId('updated').textContent = (failed ? 'Tidak terhubung · data ' : 'Diperbarui ') + timeText(data.updated);
    document.body.dataset.state = failed ? 'error' : 'ready';
  }

  async function load() {
    clearTimeout(timer);
    timer = null;
    try {
      const answer = await fetch('/board.json', { cache: 'no-store' });
      if (!answer.ok) throw new Error('HTTP ' + answer.status);
      data = await answer.json();
      failed = false;
    } catch (e) {
      failed = true;
      if (!data) document.body.dataset.state = 'error';
    }
    render();
    if (!document.hidden) timer = setTimeout(load, refreshSeconds * 1000);
  }

  for (const tab of document.querySelectorAll('.tab')) {
    tab.addEventListener('click', (ev) => {
      ev.preventDefault();
      filter = tab.dataset.filter;
      params.set('filter', filter);
      history.replaceState(null, '', '/board?' + params.toString());
      render();
    });
  }

  // A page out of view does not poll; it catches up when shown again.
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) {
      clearTimeout(timer);
      timer = null;
    } else if (!timer) {
      load();
    }
  });

  render();
  load();
})();

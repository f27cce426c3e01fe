// Draws the simulation report's charts from window.TIDE_REPORT with Chart.js.
(function () {
  'use strict';
  const report = window.TIDE_REPORT;
  const colours = ['#1f77b4', '#ff7f0e', '#2ca02c', '#d62728', '#9467bd', '#8c564b'];
  let drawn = 0;

  function chart(id, config) {
    const canvas = document.getElementById(id);
    if (!canvas) return;
    config.options = Object.assign({ animation: false, responsive: true, maintainAspectRatio: false },
                                   config.options || {});
    new Chart(canvas, config);
    drawn += 1;
  }
  function histogram(id, hists, labels, xTitle) {
    const edges = hists[0].edges;
    const span = edges[edges.length - 1] - edges[0];
    const digits = span >= 100 ? 0 : span >= 10 ? 1 : span >= 1 ? 2 : 3;
    chart(id, {
      type: 'bar',
      data: {
        labels: edges.slice(0, -1).map((e, i) => e.toFixed(digits) + '–' + edges[i + 1].toFixed(digits)),
        datasets: hists.map((h, i) => ({ label: labels[i], data: h.counts, backgroundColor: colours[i] }))
      },
      options: { scales: { x: { title: { display: true, text: xTitle } },
                           y: { title: { display: true, text: 'sessions' } } } }
    });
  }
  function lines(id, series, xTitle, yTitle) {
    chart(id, {
      type: 'line',
      data: { datasets: series.map((s, i) => ({ label: s.label, data: s.points.map(p => ({ x: p[0], y: p[1] })),
                                                 borderColor: colours[i % colours.length], pointRadius: 0,
                                                 borderDash: s.dash || [] })) },
      options: { parsing: false, scales: { x: { type: 'linear', title: { display: true, text: xTitle } },
                                           y: { title: { display: true, text: yTitle } } } }
    });
  }
  function bars(id, labels, datasets, yTitle, horizontal) {
    chart(id, {
      type: 'bar',
      data: { labels: labels, datasets: datasets.map((d, i) => Object.assign({ backgroundColor: colours[i] }, d)) },
      options: { indexAxis: horizontal ? 'y' : 'x',
                 scales: { [horizontal ? 'x' : 'y']: { title: { display: true, text: yTitle } } } }
    });
  }

  const runs = [report.a].concat(report.b ? [report.b] : []);
  const names = runs.map(r => r.name);
  histogram('revenueHistogram', runs.map(r => r.revenue_hist), names, 'US dollars per session');
  lines('revenuePerMinute', runs.map(r => ({ label: r.name, points: r.revenue_per_minute })),
        'game minute', 'US dollars per session in that minute');
  const placements = report.a.shows.map(s => s.placement + ' (' + s.format + ')');
  bars('showsPerPlacement', placements,
       runs.map(r => ({ label: r.name, data: report.a.shows.map(s => {
         const m = r.shows.find(o => o.placement === s.placement && o.format === s.format);
         return m ? m.per_session : 0; }) })), 'shows per session', true);
  bars('fillPerUnit', report.a.fill.map(f => f.label),
       [{ label: 'fill rate (' + report.a.name + ')', data: report.a.fill.map(f => f.rate) }], 'fill rate', true);
  histogram('interstitialSpacing', runs.map(r => r.spacing_hist), names, 'game seconds between interstitials');
  histogram('oracleRatio', runs.map(r => r.oracle.session_hist), names, 'share of the attainable revenue earned');
  const progression = [];
  runs.forEach((r, i) => {
    progression.push({ label: r.name + ' median', points: r.progression.median });
    progression.push({ label: r.name + ' 25th percentile', points: r.progression.p25, dash: [4, 4] });
    progression.push({ label: r.name + ' 75th percentile', points: r.progression.p75, dash: [4, 4] });
  });
  lines('progression', progression, 'game minute', 'maps unlocked');
  // Where the charts are on the page, for a check of a screenshot.
  const boxes = Array.from(document.querySelectorAll('canvas')).map(c => {
    const r = c.getBoundingClientRect();
    return [Math.round(r.left + window.scrollX), Math.round(r.top + window.scrollY),
            Math.round(r.width), Math.round(r.height)];
  });
  document.body.setAttribute('data-chart-boxes', JSON.stringify(boxes));
  document.body.setAttribute('data-charts-drawn', String(drawn));
})();

// The page for use without a network: its service worker (sw.js) keeps the site's files. A
// browser runs service workers only in a secure context (an https: address, or localhost);
// elsewhere the page works online and says why it cannot work offline.

// Registers the service worker and says in `note` how the page stands offline; a new version of
// the site, installed by this visit, is offered for a reload.
export async function keepOffline(note) {
  const worker = navigator.serviceWorker;
  if (!window.isSecureContext || !worker) {
    note.textContent = window.isSecureContext
      ? 'This browser keeps no pages for use offline: the page works only with a network.'
      : 'This page cannot be kept for use offline from this address: browsers keep pages only from https: addresses and from localhost, and this one is plain http. It works while the network does.';
    return;
  }
  const updating = Boolean(worker.controller);
  worker.addEventListener('controllerchange', () => {
    if (!updating) return;
    const reload = document.createElement('button');
    reload.type = 'button';
    reload.textContent = 'Reload';
    reload.addEventListener('click', () => location.reload());
    const update = document.getElementById('update');
    update.replaceChildren('A new version of this page has been installed. ', reload);
    update.hidden = false;
  });
  try {
    await worker.register('sw.js');
    await worker.ready;
    if (!worker.controller) await new Promise((done) => worker.addEventListener('controllerchange', done, { once: true }));
    note.textContent = 'This page is kept for use offline: after this visit it opens and runs without a network.';
    document.body.dataset.offline = 'ready';
  } catch (error) {
    note.textContent = `This page could not be kept for use offline (${error.message}); it works while the network does.`;
  }
}
